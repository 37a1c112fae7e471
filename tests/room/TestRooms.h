#pragma once

// Hand-made room dictionaries over the game's catalogue, with every piece at
// a known place: the room level camera (direction 0) looks at WallSouth.
namespace room_test {

// WallSouth: a desk with three drawers (A: a 3-dial number lock "123" and a
// brass key and a gem inside; B: a code card; C: empty) and a mug on top; a
// chest whose lid has a padlock opened by the brass key, an hourglass
// inside. WallNorth: a cabinet whose two doors are one group, a vase behind
// the right one.
inline const char* kDeskRoom = R"({
  "Thing": "Room", "Uid": 0, "Ambient": 0.6, "Intensity": 0.4, "Color": "Oak",
  "Parts": [
    {"Thing": "Wall", "Name": "WallSouth", "Pos": [0, 0, -2.5], "Color": "Cream", "Entrys": [
      {"Thing": "Desk", "Outside": true, "Pos": [-0.9, 0, 0], "Color": "Walnut", "Parts": [
        {"Thing": "DeskDrawer", "Name": "DrawerA", "Pos": [0.36, 0.06, 0.06], "Entrys": [
          {"Thing": "KeyBrass", "Name": "KeyBrass0", "Uid": 3, "Pos": [-0.1, 0.02, 0.36]},
          {"Thing": "Gem", "Name": "GemA", "Pos": [0.1, 0.02, 0.36]}],
         "Locks": [
          {"Thing": "NumberLock3", "Name": "DialLock", "Uid": 2, "UnlockCode": "123",
           "CodeType": "Number3", "CodeSet": "ABC", "Pos": [0, 0.03, 0.5]}]},
        {"Thing": "DeskDrawer", "Name": "DrawerB", "Pos": [0.36, 0.26, 0.06], "Entrys": [
          {"Thing": "String", "Name": "Card", "Pos": [0, 0.02, 0.36], "String": "4711"}]},
        {"Thing": "DeskDrawer", "Name": "DrawerC", "Pos": [0.36, 0.46, 0.06], "Entrys": [
          {"Thing": "Books", "Name": "Books", "Uid": 7, "Pos": [0, 0.02, 0.1]}]}],
       "Entrys": [
        {"Thing": "Mug", "Name": "Mug", "Outside": true, "Pos": [-0.3, 0.75, 0.2]}]},
      {"Thing": "Chest", "Outside": true, "Pos": [0.9, 0, 0], "Parts": [
        {"Thing": "ChestLid", "Name": "Lid", "Pos": [0, 0.42, 0], "Entrys": [
          {"Thing": "Hourglass", "Name": "Hourglass", "Pos": [0, -0.38, 0.1], "Under": true}],
         "Locks": [
          {"Thing": "Padlock", "Name": "Padlock", "Uid": 4, "UnlockCode": "KeyBrass0",
           "CodeType": "Item", "Pos": [0, -0.17, 0.45]}]}]}]},
    {"Thing": "Wall", "Name": "WallNorth", "Pos": [0, 0, 2.5], "Rot": [0, 180, 0], "Entrys": [
      {"Thing": "Cabinet", "Outside": true, "Pos": [0, 0, 0], "Parts": [
        {"Thing": "CabinetDoorL", "Name": "DoorL", "Pos": [-0.43, 0.3, 0.43], "Group": 1},
        {"Thing": "CabinetDoorR", "Name": "DoorR", "Pos": [0.43, 0.3, 0.43], "Group": 1,
         "Entrys": [{"Thing": "Vase", "Name": "Vase", "Pos": [-0.22, 0.02, -0.41], "Under": true}]}]}]}
  ]})";

}  // namespace room_test

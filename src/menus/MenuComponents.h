#pragma once

// Registers the menu screens with the template loader. Safe to call more
// than once.
void RegisterMenuComponents();

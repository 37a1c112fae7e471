#pragma once

#include <vector>

namespace engine {

// The enabled instances of a behaviour class, in the order they were
// enabled, kept by the class's Listed override through Listed(this, on).
// Never freed: objects may still leave it while statics are torn down at
// exit.
template <class T>
class EnabledList {
  public:
    static const std::vector<T*>& All() { return List(); }
    // The one enabled last, or null.
    static T* Last() { return List().empty() ? nullptr : List().back(); }
    static void Listed(T* item, bool listed) {
        if (listed) {
            List().push_back(item);
        } else {
            std::erase(List(), item);
        }
    }

  private:
    static std::vector<T*>& List() {
        static auto* list = new std::vector<T*>();
        return *list;
    }
};

}  // namespace engine

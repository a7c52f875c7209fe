/*
 * Wraps the record's own equality as a named function for signal creation.
 */
#include "settings/settings.h"

namespace tolvex::settings {

bool settings_eq(const Settings& a, const Settings& b) {
    return a == b;
}

}  // namespace tolvex::settings

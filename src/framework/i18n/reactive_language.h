#pragma once
// The current language as a reactive value: a signal that follows language() through the change
// listeners, so a view or memo that reads it is built anew when the language changes (the shell reads it
// to relabel the whole interface). The signal belongs to the root owner and lives as long as the runtime.
// Engine thread: made there on first use; a language change made on another thread does not reach it.

#include "framework/reactive/signal.h"

#include <string>

namespace framework::i18n {

// This engine thread's language signal, made on first use with language() and kept in step with every
// later set_language() made on this thread. Equal tags notify nobody.
reactive::Signal<std::string> language_signal();

}  // namespace framework::i18n

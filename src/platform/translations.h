#pragma once

#include <initializer_list>
#include <string>

class QCoreApplication;

// The program's texts in the user's language. The language follows the locale (LANGUAGE, then
// LC_ALL, LC_MESSAGES and LANG, as Qt reads them); a text without a translation, and every text
// under a language the program has no translation for, stays English, as written in the source.
//
// The translations are the .qm files in share/folvane/translations beside the program's
// directory (bin/../share/... in an installation, src/../share/... in the build tree);
// FOLVANE_TRANSLATIONS names another directory.
namespace platform {

// Loads the program's translation for the user's language; before the first text is shown (the
// command line is read before the application object exists). Idempotent.
void LoadTranslations();

// Gives the application object the program's translation and Qt's own (its dialogs' texts),
// from Qt's translations directory.
void InstallTranslations(QCoreApplication& application);

// `text` (UTF-8) in the user's language, from the translations' `context`; `text` itself where
// it has none. Texts are gathered for the translators by lupdate, which knows this function.
std::string Tr(const char* context, const char* text);

// `text` with %1, %2, ... replaced by `args` in order, as a translation places them.
std::string Fill(std::string text, std::initializer_list<std::string> args);

// The language the program's texts are shown in: "it", "de", ... or "en" without a translation.
std::string TranslationLanguage();

}  // namespace platform

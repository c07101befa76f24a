/*
 * Keeps one process-wide pair of Qt translators, the program's own and Qt's, filled on first need.
 * Text lookups ask the program's translator directly, so they work before an application object
 * exists; installing hands the same objects to Qt, which does not take ownership of them.
 */
#include "platform/translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <cstdlib>
#include <memory>

#include "platform/app_dir.h"

namespace platform {
namespace {

struct Loaded {
  std::unique_ptr<QTranslator> own;
  std::unique_ptr<QTranslator> qt;
  bool tried = false;
};

Loaded& Translations() {
  static Loaded loaded;
  return loaded;
}

QString TranslationsDirectory() {
  // A variable set to an empty string counts as unset.
  if (const char* dir = std::getenv("FOLVANE_TRANSLATIONS"); dir && *dir)
    return QString::fromLocal8Bit(dir);
  return QString::fromStdString(ProgramDirectory()) +
         QStringLiteral("../share/folvane/translations");
}

}  // namespace

void LoadTranslations() {
  Loaded& loaded = Translations();
  if (loaded.tried) return;
  // Set before loading, so a failed load is not repeated at every text looked up.
  loaded.tried = true;
  auto own = std::make_unique<QTranslator>();
  if (own->load(QLocale::system(), QStringLiteral("folvane"), QStringLiteral("_"),
                TranslationsDirectory()))
    loaded.own = std::move(own);
}

void InstallTranslations(QCoreApplication& application) {
  (void)application;
  LoadTranslations();
  Loaded& loaded = Translations();
  if (loaded.own) QCoreApplication::installTranslator(loaded.own.get());
  // No flag guards this load: after a failure the next call tries again.
  if (!loaded.qt) {
    auto qt = std::make_unique<QTranslator>();
    // Qt's own dialogs (font, page setup, print, file) in the user's language.
    if (qt->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      loaded.qt = std::move(qt);
  }
  if (loaded.qt) QCoreApplication::installTranslator(loaded.qt.get());
}

std::string Tr(const char* context, const char* text) {
  LoadTranslations();
  const Loaded& loaded = Translations();
  if (loaded.own) {
    const QString translated = loaded.own->translate(context, text);
    if (!translated.isEmpty()) return translated.toStdString();
  }
  return text;
}

// Goes over the text once and never rescans what it inserts, so a "%2" inside an argument stays.
// With two arguments "%3" is kept literally, and "%12" gives the first argument followed by "2".
std::string Fill(std::string text, std::initializer_list<std::string> args) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '%' && next >= '1' && next <= '9' &&
        static_cast<size_t>(next - '1') < args.size()) {
      out += *(args.begin() + (next - '1'));
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string TranslationLanguage() {
  LoadTranslations();
  const Loaded& loaded = Translations();
  if (!loaded.own) return "en";
  // "folvane_pt_BR.qm" gives "pt_BR": everything after the first underscore.
  return QFileInfo(loaded.own->filePath()).completeBaseName().section(u'_', 1).toStdString();
}

}  // namespace platform

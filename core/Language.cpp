/*
 * Maps language codes to the enum and back, keeps the choice in a settings store and swaps the
 * application's QTranslator objects. A function-local static holds the installed language and owns
 * its translators, so InstallLanguage can take back what the previous call added. Storing a choice
 * changes no text by itself; the installed language changes only in InstallLanguage.
 */
#include "core/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <memory>
#include <vector>

namespace fk {

namespace {

const QString kKey = QStringLiteral("Setup/Language");

struct Installed {
  Language language = Language::German;
  std::vector<std::unique_ptr<QTranslator>> translators;
};

Installed& State() {
  static Installed installed;
  return installed;
}

}  // namespace

std::optional<Language> LanguageFromCode(const QString& code) {
  const QString c = code.trimmed().toLower();
  if (c == QLatin1String("de")) return Language::German;
  if (c == QLatin1String("en")) return Language::English;
  return std::nullopt;
}

QString LanguageCode(Language language) {
  return language == Language::English ? QStringLiteral("en") : QStringLiteral("de");
}

Language StoredLanguage(QSettings& store) {
  return LanguageFromCode(store.value(kKey).toString()).value_or(Language::German);
}

void StoreLanguage(QSettings& store, Language language) {
  store.setValue(kKey, LanguageCode(language));
  store.sync();
}

bool InstallLanguage(Language language) {
  Installed& state = State();
  // The application holds only plain pointers, so the translators are taken out of it before
  // clear() destroys them.
  for (const auto& t : state.translators) QCoreApplication::removeTranslator(t.get());
  state.translators.clear();
  // Recorded before loading: InstalledLanguage reports English even when this call returns false.
  state.language = language;
  if (language == Language::German) return true;

  // One file per layer of the program.
  const QDir dir(QStringLiteral(":/i18n"));
  const QStringList files = dir.entryList({QStringLiteral("fk_*_%1.qm").arg(LanguageCode(language))},
                                          QDir::Files, QDir::Name);
  // No matching file at all counts as a failure too.
  bool all = !files.isEmpty();
  for (const QString& file : files) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(dir.filePath(file))) {
      all = false;
      continue;
    }
    // A layer without texts of its own has nothing to install.
    if (translator->isEmpty()) continue;
    if (!QCoreApplication::installTranslator(translator.get())) all = false;
    state.translators.push_back(std::move(translator));
  }
  return all;
}

Language InstalledLanguage() { return State().language; }

}  // namespace fk

#pragma once
// The language of the program's texts. They are written in German; English comes from the
// translations built into the program (":/i18n/fk_<layer>_en.qm"). The choice is made once
// at the start, before any text is made: the stored setting, or --lang for one run.
#include <QSettings>
#include <QString>
#include <optional>

namespace fk {

enum class Language { German, English };

// "de" and "en", as the setting and --lang take them (case and spaces aside).
std::optional<Language> LanguageFromCode(const QString& code);
QString LanguageCode(Language language);

// The choice kept in section "Setup" of the settings store ("Language"); German when it is
// missing or names no language of the program.
Language StoredLanguage(QSettings& store);
void StoreLanguage(QSettings& store, Language language);

// Installs the program's translators for language into the running application, in place of
// those of an earlier call (the texts are made after it; an application made anew needs the
// call again). German removes them. False when a translation could not be loaded: those texts
// stay German.
bool InstallLanguage(Language language);

// The language of the last InstallLanguage (German before any).
Language InstalledLanguage();

}  // namespace fk

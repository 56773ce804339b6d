// The language of the texts: the codes the setting and --lang take, the stored choice, and
// the translations built into the program, installed and taken back.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <optional>

#include "InLanguage.h"
#include "core/CoreTexts.h"
#include "core/Language.h"
#include "core/UserFile.h"

namespace fk {
namespace {

// Codes are compared without regard to case or surrounding spaces, but must be exactly "de" or
// "en": " EN " is English, "english" is nothing.
TEST(Language, theSettingAndTheOptionTakeDeAndEnOnly) {
  const std::pair<const char*, std::optional<Language>> codes[] = {
      {"de", Language::German}, {"en", Language::English}, {" EN ", Language::English},
      {"fr", std::nullopt},     {"", std::nullopt},        {"english", std::nullopt},
  };
  for (const auto& [code, language] : codes)
    EXPECT_EQ(LanguageFromCode(QString::fromLatin1(code)), language) << code;

  QTemporaryDir dir;
  // An ini file in the temporary folder, so the test starts from an empty store and leaves the
  // user's settings alone.
  QSettings store(dir.filePath(QStringLiteral("fk.ini")), QSettings::IniFormat);
  EXPECT_EQ(StoredLanguage(store), Language::German) << "German unless chosen otherwise";
  StoreLanguage(store, Language::English);
  EXPECT_EQ(store.value(QStringLiteral("Setup/Language")).toString(), QStringLiteral("en"));
  EXPECT_EQ(StoredLanguage(store), Language::English);
  // Written past StoreLanguage, as an edited settings file would hold it. Reading has to cope with
  // a code that StoreLanguage is never given here.
  store.setValue(QStringLiteral("Setup/Language"), QStringLiteral("fr"));
  EXPECT_EQ(StoredLanguage(store), Language::German) << "an unknown language is German";
}

TEST(Language, englishComesFromTheBuiltInTranslationsAndGoesAgainWithGerman) {
  QTemporaryDir dir;
  const QString folder = dir.path();
  // Reading a folder as a file fails each time, which makes it a simple source of a translated
  // text. The text is made anew on each call, in the language installed at that moment.
  auto refusal = [&] {
    FileError error;
    EXPECT_FALSE(userfile::Read(folder, UserFileKind{}, &error));
    return error.text;
  };
  // Without a translation the source text appears, which holds both languages around a slash. The
  // English translation keeps only the second half.
  const QString german = folder + QStringLiteral(" ist ein Ordner / is a folder, not a file");
  EXPECT_EQ(refusal(), german);
  {
    // The block bounds the life of this object: English is installed while it exists and German is
    // back once it is destroyed.
    test::InLanguage english(Language::English);
    EXPECT_EQ(InstalledLanguage(), Language::English);
    EXPECT_EQ(refusal(), folder + QStringLiteral(" is a folder, not a file"));
    // A second installation replaces the first instead of stacking on it.
    EXPECT_TRUE(InstallLanguage(Language::English));
    EXPECT_EQ(refusal(), folder + QStringLiteral(" is a folder, not a file"));
  }
  EXPECT_EQ(InstalledLanguage(), Language::German);
  EXPECT_EQ(refusal(), german) << "German byte for byte once English is taken back";
}

// The captions are functions, so each call gives the word of the language installed now. A caption
// kept from before the change would stay German.
TEST(Language, theCaptionsEveryPartSharesFollowTheLanguage) {
  EXPECT_EQ(texts::ErrorWord(), QStringLiteral("FEHLER"));
  EXPECT_EQ(texts::NoticeCaption(), QStringLiteral("Hinweis"));
  test::InLanguage english(Language::English);
  EXPECT_EQ(texts::ErrorWord(), QStringLiteral("ERROR"));
  EXPECT_EQ(texts::ErrorPrefix(), QStringLiteral("ERROR: "));
  EXPECT_EQ(texts::NoticeCaption(), QStringLiteral("Note"));
}

}  // namespace
}  // namespace fk

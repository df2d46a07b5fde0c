// A registry-style store: named sections holding named values, kept in the
// file of QSettings("Bax", "VeyBax") (on Linux ~/.config/Bax/VeyBax.conf) in
// its INI syntax, read by the store's own reader (platform/settingsfile.h): a
// value there that would need Qt's data-stream reader ("@Variant(...)") reads
// as absent, so a damaged or hand-edited file cannot end the client.
//
// Texts are CP949 byte strings and are kept as bytes, so they come back exactly
// as written. Integers are decimal text read strictly: anything that is not a
// plain decimal 32-bit integer reads as the caller's default. Booleans are "0"
// and "1", read as integers (non-zero is true).
//
// Keys are written through an escape that leaves only lower-case letters,
// digits and '_' in the file: keys that differ only in letter case, and keys
// ending in characters a settings file treats specially (':', ';', '\\', '/'),
// stay distinct on every backend.
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QSettings;

namespace platform {

// A write that did not reach the store; its text is the one the user sees.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SettingsStore {
 public:
  // The user's own store, QSettings("Bax", "VeyBax").
  SettingsStore();
  // A store in the given file (tests, tools).
  explicit SettingsStore(const QString& file);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  QString FileName() const;

  bool ValueExists(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void DeleteKey(const std::string& section, const std::string& key);

  // Keys of a section as the callers wrote them.
  std::vector<std::string> Keys(const std::string& section) const;

  // Writes pending changes to disk. Throws SettingsError ("Failed to create key
  // <section>") when the store cannot be written.
  void Flush(const std::string& section);

 private:
  std::unique_ptr<QSettings> s_;
};

// The escape that keys go through, and its inverse (exposed for tests).
QString EscapeKey(const std::string& key);
std::string UnescapeKey(const QString& key);

// Strict decimal parse of a 32-bit integer: optional sign, digits, nothing else.
bool ParseStrictInt(const std::string& text, int* out);

}  // namespace platform

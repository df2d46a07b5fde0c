// The two file types and the desktop shortcut, freedesktop style and for the
// user only: a shared-mime-info package, two desktop entries, the defaults in
// mimeapps.list, and a launcher in the desktop folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace bax::setup {

inline constexpr char kGiboMime[] = "application/baxgibofile";
inline constexpr char kLancherMime[] = "application/baxlancher";
inline constexpr char kMimePackageName[] = "veybax.xml";
inline constexpr char kGiboEntryName[] = "veybax-baxgfile.desktop";
inline constexpr char kLancherEntryName[] = "veybax-baxlfile.desktop";
inline constexpr char kClientFileName[] = "VeyBax";
inline constexpr char kLauncherFileName[] = "veybax-open";

// Where the per-user files go.
struct TypePlaces {
  QString data_home;    // $XDG_DATA_HOME
  QString config_home;  // $XDG_CONFIG_HOME
};
TypePlaces UserTypePlaces();

// A text as a desktop-entry string value (\\, \n, \t, \r escaped).
QString EscapeEntryValue(const QString& value);
// One argument of an Exec key: quoted by the desktop-entry rules, '%' doubled,
// then escaped as a string value.
QString ExecArgument(const QString& arg);

// True for a word that GLib and xdg-open's generic mode both take as it stands.
// xdg-open splits an Exec line at blanks and knows no quoting, so a word with a
// blank, a quote, a backslash, a glob or shell character, or a percent sign
// would reach it differently (or not at all).
bool PlainExecWord(const QString& word);
// A program's path as the first word of an Exec line: as it stands when plain,
// else quoted (then only GLib reads it right).
QString ExecProgram(const QString& program);

// The file types start the client through a small launcher script, so that
// their Exec lines hold nothing but plain words. It sits beside the client
// when that path is plain, else in a folder of ours under $XDG_DATA_HOME.
QString LauncherPlace(const QString& client, const TypePlaces& places);
// The launcher for the client at `client` (any path).
QByteArray LauncherScript(const QString& client);

QByteArray MimePackageXml();
// The entry that opens a record through `launcher` (the file's path as the client's argument).
QByteArray GiboEntry(const QString& launcher);
// The entry that starts the client through `launcher` for a launcher file, with no argument.
QByteArray LancherEntry(const QString& launcher);
// The desktop shortcut: the client, no argument, working in `folder`.
QByteArray ShortcutEntry(const QString& client, const QString& folder);

// `existing` (a mimeapps.list, maybe empty) with the given defaults set in its
// [Default Applications] group; every other line is kept as it was.
QByteArray MergeMimeApps(const QByteArray& existing, const std::vector<std::pair<QString, QString>>& defaults);

// Writes the launcher, the package, the two entries and the defaults for a
// client at `client`. A file that cannot be written throws InstallError. The databases
// are then brought up to date; a tool that fails is reported in `problems`.
void RegisterTypes(const TypePlaces& places, const QString& client, QStringList* problems);

}  // namespace bax::setup

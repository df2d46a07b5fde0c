// The settings file's text as the store reads and writes it: the INI syntax of
// Qt's settings files (sections, escaped keys, quoted and escaped values, lists,
// "@ByteArray(...)"), so files written before read exactly as they did.
//
// One difference: Qt hands a value "@Variant(...)" or "@DateTime(...)" to its
// data-stream reader, which makes any Qt type the bytes name (a pixmap, an icon,
// a cursor) and for some of them ends the process. The store never writes such a
// value; here a key holding one (alone or in a list) reads as absent.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSettings>

namespace platform {

// Fills `map` with the file's values ("Section/key", root keys bare). False when
// a line could not be read (the rest is read all the same).
bool ReadSettingsText(QByteArrayView data, QSettings::SettingsMap& map);

// The file's text for `map`; every value the reader gives back reads the same.
QByteArray WriteSettingsText(const QSettings::SettingsMap& map);

// The QSettings format that reads and writes through the two above; a file with
// lines it cannot read gives the values it can (never a format error).
QSettings::Format SettingsFileFormat();

}  // namespace platform

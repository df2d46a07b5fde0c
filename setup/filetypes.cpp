#include "setup/filetypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "setup/installfiles.h"

namespace bax::setup {

namespace {

QString Entry(const QStringList& lines) { return lines.join('\n') + '\n'; }

// The Exec value that runs `client` with `codes` (field codes, may be empty).
// GLib looks the program up with "%%" still doubled, so a client whose path
// holds a percent sign is started through the shell, where it is an argument.
QString ExecClient(const QString& client, const QString& codes) {
  QString line = client.contains('%')
                     ? QStringLiteral("sh -c ") + ExecArgument(QStringLiteral("exec \"$0\" \"$@\"")) + ' ' +
                           ExecArgument(client)
                     : ExecArgument(client);
  if (!codes.isEmpty()) line += ' ' + codes;
  return line;
}

// Brings a database up to date; a tool that is missing or fails is reported.
void RunTool(const QString& program, const QStringList& args, QStringList* problems) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForStarted(-1) || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit ||
      p.exitCode() != 0) {
    QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (out.isEmpty()) out = p.errorString();
    *problems << program + QStringLiteral(": ") + out;
  }
}

}  // namespace

TypePlaces UserTypePlaces() {
  return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
}

QString EscapeEntryValue(const QString& value) {
  QString out;
  for (QChar c : value) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      default: out += c;
    }
  }
  if (out.startsWith(' ')) out.replace(0, 1, QStringLiteral("\\s"));
  return out;
}

QString ExecArgument(const QString& arg) {
  QString quoted = QStringLiteral("\"");
  for (QChar c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return EscapeEntryValue(quoted);
}

QByteArray MimePackageXml() {
  // Both are text files: as kinds of text/plain, a type that a tool guesses
  // from the content (plain text, or another type's magic) gives way to the
  // name's, and a text editor is still offered for them.
  return QByteArrayLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"application/baxgibofile\">\n"
      "    <comment>BAX Gibo File</comment>\n"
      "    <sub-class-of type=\"text/plain\"/>\n"
      "    <glob pattern=\"*.bax\"/>\n"
      "  </mime-type>\n"
      "  <mime-type type=\"application/baxlancher\">\n"
      "    <comment>BAX Web based Service Lancher and director</comment>\n"
      "    <sub-class-of type=\"text/plain\"/>\n"
      "    <glob pattern=\"*.bxl\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n");
}

QByteArray GiboEntry(const QString& launcher) {
  return Entry({QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"), QStringLiteral("Name=VeyBax"),
                QStringLiteral("Comment=BAX Gibo File"),
                QStringLiteral("Exec=") + ExecProgram(launcher) + QStringLiteral(" record %f"),
                QStringLiteral("MimeType=application/baxgibofile;"), QStringLiteral("NoDisplay=true"),
                QStringLiteral("Terminal=false")})
      .toUtf8();
}

QByteArray LancherEntry(const QString& launcher) {
  // The launcher file's own path is handed over too (both tools would append
  // it anyway); the launcher drops it, so the client starts and connects.
  return Entry({QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"), QStringLiteral("Name=VeyBax"),
                QStringLiteral("Comment=BAX Web based Service Lancher and director"),
                QStringLiteral("Exec=") + ExecProgram(launcher) + QStringLiteral(" start %f"),
                QStringLiteral("MimeType=application/baxlancher;"), QStringLiteral("NoDisplay=true"),
                QStringLiteral("Terminal=false")})
      .toUtf8();
}

bool PlainExecWord(const QString& word) {
  if (word.isEmpty()) return false;
  for (QChar c : word) {
    const char16_t u = c.unicode();
    if (u >= 0x80) {
      if (c.isSpace() || !c.isPrint()) return false;
    } else if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                 QStringView(u"/._-+,:@").contains(c))) {
      return false;
    }
  }
  return true;
}

QString ExecProgram(const QString& program) {
  return PlainExecWord(program) ? program : ExecArgument(program);
}

QString LauncherPlace(const QString& client, const TypePlaces& places) {
  const QString beside = QFileInfo(client).absoluteDir().filePath(kLauncherFileName);
  if (PlainExecWord(beside)) return beside;
  return QDir(places.data_home).filePath(QStringLiteral("veybax/") + kLauncherFileName);
}

QByteArray LauncherScript(const QString& client) {
  // The client's path in single quotes, where the shell takes every byte as it
  // stands; a quote itself ends the quoting, is escaped and quoting goes on.
  QByteArray quoted = QFile::encodeName(client);
  quoted.replace('\'', QByteArrayLiteral("'\\''"));
  return QByteArrayLiteral(
             "#!/bin/sh\n"
             "# Started by the desktop for VeyBax's file types: \"record FILE\" opens a game\n"
             "# record in the client, \"start\" (a launcher file) starts it with no argument.\n"
             "client='") +
         quoted +
         QByteArrayLiteral(
             "'\n"
             "if [ \"${1-}\" = record ] && [ $# -ge 2 ]; then\n"
             "  exec \"$client\" \"$2\"\n"
             "fi\n"
             "exec \"$client\"\n");
}

QByteArray ShortcutEntry(const QString& client, const QString& folder) {
  return Entry({QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"),
                QString::fromUtf8("Name=Sorvi Bax바둑"), QStringLiteral("Exec=") + ExecClient(client, {}),
                QStringLiteral("Path=") + EscapeEntryValue(folder), QStringLiteral("Terminal=false")})
      .toUtf8();
}

QByteArray MergeMimeApps(const QByteArray& existing, const std::vector<std::pair<QString, QString>>& defaults) {
  QList<QByteArray> lines = existing.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  const QByteArray group = "[Default Applications]";
  qsizetype begin = -1, end = lines.size();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray t = lines[i].trimmed();
    if (begin < 0 && t == group) {
      begin = i;
    } else if (begin >= 0 && t.startsWith('[')) {
      end = i;
      break;
    }
  }
  if (begin < 0) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QByteArray();
    lines << group;
    begin = lines.size() - 1;
    end = lines.size();
  }
  for (const auto& [mime, entry] : defaults) {
    const QByteArray key = mime.toUtf8();
    const QByteArray line = key + '=' + entry.toUtf8() + ';';
    bool found = false;
    for (qsizetype i = begin + 1; i < end; ++i) {
      const qsizetype eq = lines[i].indexOf('=');
      if (eq > 0 && lines[i].left(eq).trimmed() == key) {
        lines[i] = line;
        found = true;
      }
    }
    if (!found) {
      // After the group's last value line, before blank lines that part groups.
      qsizetype at = end;
      while (at > begin + 1 && lines[at - 1].trimmed().isEmpty()) --at;
      lines.insert(at, line);
      ++end;
    }
  }
  return lines.join('\n') + '\n';
}

void RegisterTypes(const TypePlaces& places, const QString& client, QStringList* problems) {
  const QDir data(places.data_home);
  const QString mime = data.filePath(QStringLiteral("mime"));
  const QString apps = data.filePath(QStringLiteral("applications"));
  const QString launcher = LauncherPlace(client, places);
  WriteFileWhole(launcher, LauncherScript(client), true);
  WriteFileWhole(QDir(mime).filePath(QStringLiteral("packages/") + kMimePackageName), MimePackageXml());
  WriteFileWhole(QDir(apps).filePath(kLancherEntryName), LancherEntry(launcher));
  WriteFileWhole(QDir(apps).filePath(kGiboEntryName), GiboEntry(launcher));
  const QString list = QDir(places.config_home).filePath(QStringLiteral("mimeapps.list"));
  WriteFileWhole(list, MergeMimeApps(ReadFileOrEmpty(list), {{kLancherMime, kLancherEntryName},
                                                             {kGiboMime, kGiboEntryName}}));
  RunTool(QStringLiteral("update-mime-database"), {mime}, problems);
  RunTool(QStringLiteral("update-desktop-database"), {apps}, problems);
}

}  // namespace bax::setup

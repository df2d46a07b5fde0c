#include "setup/filetypes.h"

#include <QDir>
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
  return QByteArrayLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"application/baxgibofile\">\n"
      "    <comment>BAX Gibo File</comment>\n"
      "    <glob pattern=\"*.bax\"/>\n"
      "  </mime-type>\n"
      "  <mime-type type=\"application/baxlancher\">\n"
      "    <comment>BAX Web based Service Lancher and director</comment>\n"
      "    <glob pattern=\"*.bxl\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n");
}

QByteArray GiboEntry(const QString& client) {
  return Entry({QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"), QStringLiteral("Name=VeyBax"),
                QStringLiteral("Comment=BAX Gibo File"), QStringLiteral("Exec=") + ExecClient(client, QStringLiteral("%f")),
                QStringLiteral("MimeType=application/baxgibofile;"), QStringLiteral("NoDisplay=true"),
                QStringLiteral("Terminal=false")})
      .toUtf8();
}

QByteArray LancherEntry(const QString& client) {
  // GLib appends the opened file to an Exec without a file code; the shell
  // drops it, so the client starts without arguments and connects.
  return Entry({QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"), QStringLiteral("Name=VeyBax"),
                QStringLiteral("Comment=BAX Web based Service Lancher and director"),
                QStringLiteral("Exec=sh -c ") + ExecArgument(QStringLiteral("exec \"$0\"")) + ' ' +
                    ExecArgument(client),
                QStringLiteral("MimeType=application/baxlancher;"), QStringLiteral("NoDisplay=true"),
                QStringLiteral("Terminal=false")})
      .toUtf8();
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
  WriteFileWhole(QDir(mime).filePath(QStringLiteral("packages/") + kMimePackageName), MimePackageXml());
  WriteFileWhole(QDir(apps).filePath(kLancherEntryName), LancherEntry(client));
  WriteFileWhole(QDir(apps).filePath(kGiboEntryName), GiboEntry(client));
  const QString list = QDir(places.config_home).filePath(QStringLiteral("mimeapps.list"));
  WriteFileWhole(list, MergeMimeApps(ReadFileOrEmpty(list), {{kLancherMime, kLancherEntryName},
                                                             {kGiboMime, kGiboEntryName}}));
  RunTool(QStringLiteral("update-mime-database"), {mime}, problems);
  RunTool(QStringLiteral("update-desktop-database"), {apps}, problems);
}

}  // namespace bax::setup

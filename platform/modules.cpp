#include "platform/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>
#include <set>

namespace platform {
namespace {

std::vector<std::string>& FolderOverride() {
  static std::vector<std::string> folders;
  return folders;
}

int g_generation = 0;

// Modules whose failure was told, for the current folders.
std::set<std::string>& Told() {
  static std::set<std::string> told;
  return told;
}

// A part without its module goes on as if nothing were on the other side (no
// connection, no secure store, no printer, no sound), so the cause is told
// where someone can find it: once, on stderr.
void TellFailure(const char* file, const QString& why) {
  if (!Told().insert(file).second) return;
  std::fprintf(stderr, "module %s not loaded: %s\n", file, why.toLocal8Bit().constData());
  std::fflush(stderr);
}

}  // namespace

void* LoadModule(const char* file, std::initializer_list<const char*> symbols) {
  QStringList folders;
  for (const std::string& f : FolderOverride()) folders << QString::fromStdString(f);
  if (folders.isEmpty()) {
    if (!QCoreApplication::instance()) {
      TellFailure(file, QStringLiteral("no application object, so no program folder"));
      return nullptr;
    }
    const QString own = QCoreApplication::applicationDirPath();
    folders << own << QDir(own).filePath("../bin");
  }
  QStringList failures;
  for (const QString& folder : folders) {
    const QString path = QDir(folder).absoluteFilePath(QString::fromLatin1(file));
    if (!QFileInfo(path).isFile()) continue;
    // dlopen on the absolute path, which searches nowhere else (QLibrary would try
    // a haswell/ folder below it first).
    void* lib = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      failures << QString::fromLocal8Bit(dlerror());
      continue;
    }
    QString missing;
    for (const char* s : symbols) {
      dlerror();
      if (!dlsym(lib, s) && missing.isEmpty()) {
        const char* error = dlerror();
        missing = error ? QString::fromLocal8Bit(error) : path + ": no symbol " + s;
      }
    }
    if (missing.isEmpty()) return lib;
    failures << missing;
    dlclose(lib);
  }
  if (failures.isEmpty())
    TellFailure(file, QStringLiteral("no such file in ") + folders.join(QStringLiteral(", ")));
  else
    TellFailure(file, failures.join(QStringLiteral("; ")));
  return nullptr;
}

void* ModuleSymbol(void* module, const char* name) { return module ? dlsym(module, name) : nullptr; }

int ModuleFolderGeneration() { return g_generation; }

void SetModuleFolders(std::vector<std::string> folders) {
  FolderOverride() = std::move(folders);
  Told().clear();
  ++g_generation;
}

}  // namespace platform

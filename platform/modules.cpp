#include "platform/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace platform {
namespace {

std::vector<std::string>& FolderOverride() {
  static std::vector<std::string> folders;
  return folders;
}

int g_generation = 0;

}  // namespace

void* LoadModule(const char* file, std::initializer_list<const char*> symbols) {
  QStringList folders;
  for (const std::string& f : FolderOverride()) folders << QString::fromStdString(f);
  if (folders.isEmpty()) {
    if (!QCoreApplication::instance()) return nullptr;
    const QString own = QCoreApplication::applicationDirPath();
    folders << own << QDir(own).filePath("../bin");
  }
  for (const QString& folder : folders) {
    const QString path = QDir(folder).absoluteFilePath(QString::fromLatin1(file));
    if (!QFileInfo(path).isFile()) continue;
    // dlopen on the absolute path, which searches nowhere else (QLibrary would try
    // a haswell/ folder below it first).
    void* lib = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) continue;
    bool complete = true;
    for (const char* s : symbols) complete = complete && dlsym(lib, s) != nullptr;
    if (complete) return lib;
    dlclose(lib);
  }
  return nullptr;
}

void* ModuleSymbol(void* module, const char* name) { return module ? dlsym(module, name) : nullptr; }

int ModuleFolderGeneration() { return g_generation; }

void SetModuleFolders(std::vector<std::string> folders) {
  FolderOverride() = std::move(folders);
  ++g_generation;
}

}  // namespace platform

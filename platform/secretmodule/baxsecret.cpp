// The secret-service side of platform/secretstore.cpp, in a module of its own:
// QtKeychain (and D-Bus with it) loads when a secret is first read or written.
#include <QByteArray>
#include <QEventLoop>
#include <QString>
#include <qt6keychain/keychain.h>
#include <string>

namespace {

// Runs a keychain job to its end; true when it finished without an error.
bool RunJob(QKeychain::Job& job) {
  job.setAutoDelete(false);
  bool done = false;
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    done = true;
    loop.quit();
  });
  job.start();
  if (!done) loop.exec();
  return job.error() == QKeychain::NoError;
}

template <typename J>
void Prepare(J& job, const char* key) {
  job.setInsecureFallback(false);
  job.setKey(QString::fromUtf8(key));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int baxsecret_write(const char* service, const char* key, const char* data,
                                                           size_t len) {
  QKeychain::WritePasswordJob job(QString::fromUtf8(service));
  Prepare(job, key);
  job.setBinaryData(QByteArray(data, qsizetype(len)));
  return RunJob(job) ? 1 : 0;
}

// 1 and the secret in *out when one is stored under the key.
__attribute__((visibility("default"))) int baxsecret_read(const char* service, const char* key, std::string* out) {
  QKeychain::ReadPasswordJob job(QString::fromUtf8(service));
  Prepare(job, key);
  if (!RunJob(job)) return 0;
  const QByteArray b = job.binaryData();
  out->assign(b.constData(), size_t(b.size()));
  return 1;
}

// 1 when the key is gone afterwards (also when it was never there).
__attribute__((visibility("default"))) int baxsecret_remove(const char* service, const char* key) {
  QKeychain::DeletePasswordJob job(QString::fromUtf8(service));
  Prepare(job, key);
  return RunJob(job) || job.error() == QKeychain::EntryNotFound ? 1 : 0;
}
}

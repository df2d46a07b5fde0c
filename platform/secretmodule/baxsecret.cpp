// The secret-service side of platform/secretstore.cpp, in a module of its own:
// QtKeychain (and D-Bus with it) loads when a secret is first read or written.
#include <QByteArray>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <qt6keychain/keychain.h>
#include <string>

namespace {

// Runs a keychain job to its end, or until `wait_ms` (0: no limit of ours)
// have passed; true when it finished without an error. A job given up on is
// left to end by itself and frees itself then.
bool RunJob(QKeychain::Job* job, int wait_ms, QKeychain::Error* error = nullptr) {
  job->setAutoDelete(false);
  bool done = false;
  QEventLoop loop;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
    done = true;
    loop.quit();
  });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  job->start();
  if (!done) {
    if (wait_ms > 0) limit.start(wait_ms);
    loop.exec();
  }
  if (!done) {
    QObject::disconnect(job, &QKeychain::Job::finished, nullptr, nullptr);
    QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
    return false;
  }
  const QKeychain::Error e = job->error();
  if (error) *error = e;
  delete job;
  return e == QKeychain::NoError;
}

template <typename J>
void Prepare(J& job, const char* key) {
  job.setInsecureFallback(false);
  job.setKey(QString::fromUtf8(key));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int baxsecret_write(const char* service, const char* key, const char* data,
                                                           size_t len, int wait_ms) {
  auto* job = new QKeychain::WritePasswordJob(QString::fromUtf8(service));
  Prepare(*job, key);
  job->setBinaryData(QByteArray(data, qsizetype(len)));
  return RunJob(job, wait_ms) ? 1 : 0;
}

// 1 and the secret in *out when one is stored under the key, 2 when none is.
__attribute__((visibility("default"))) int baxsecret_read(const char* service, const char* key, std::string* out,
                                                          int wait_ms) {
  auto* job = new QKeychain::ReadPasswordJob(QString::fromUtf8(service));
  Prepare(*job, key);
  // The secret is taken before the job goes.
  QObject::connect(job, &QKeychain::Job::finished, [out](QKeychain::Job* j) {
    const QByteArray b = static_cast<QKeychain::ReadPasswordJob*>(j)->binaryData();
    out->assign(b.constData(), size_t(b.size()));
  });
  QKeychain::Error error = QKeychain::NoError;
  if (RunJob(job, wait_ms, &error)) return 1;
  out->clear();
  return error == QKeychain::EntryNotFound ? 2 : 0;
}

// 1 when the key is gone afterwards (also when it was never there).
__attribute__((visibility("default"))) int baxsecret_remove(const char* service, const char* key, int wait_ms) {
  auto* job = new QKeychain::DeletePasswordJob(QString::fromUtf8(service));
  Prepare(*job, key);
  QKeychain::Error error = QKeychain::NoError;
  return RunJob(job, wait_ms, &error) || error == QKeychain::EntryNotFound ? 1 : 0;
}
}

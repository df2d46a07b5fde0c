// The file dialogs of the record view ("기보 보기") and of a shared review's
// leader ("기보 복기").
#pragma once

#include <QString>
#include <string>

namespace bax {

// Where they start: the record last opened or saved (RecordFileName) where it
// still is; else that record's folder with no name in the box; else the record
// folder. A name from one folder is never offered in another, where Open fails.
QString RecordDialogStart();

// The record the user chose, as an absolute path in CP949; empty when cancelled.
std::string ChooseRecordFile(const std::string& caption);

}  // namespace bax

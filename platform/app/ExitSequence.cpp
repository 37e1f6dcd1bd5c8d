/*
 * Takes down the HTTP client first, then flushes the save queue.
 */
#include "app/ExitSequence.h"

#include "net/HttpClient.h"
#include "resource/FileWriter.h"

namespace vt {

void ExitSequence::beforeTeardown() {
    HttpClient::destroyInstance();
    FileWriter::getInstance()->flush();
}

}  // namespace vt

/*
 * Counts open batches in the database's batchDepth_; the destructor that brings it back to 0 calls
 * Commit, and null stores do nothing.
 */
#include "platform/storage/SaveBatch.h"

#include "platform/storage/SaveDatabase.h"
#include "platform/storage/SaveStores.h"

namespace sf {

SaveBatch::SaveBatch(SaveDatabase& database) : db_(&database) {
    ++db_->batchDepth_;
}

SaveBatch::SaveBatch(SaveStores* stores) : db_(stores ? &stores->database() : nullptr) {
    if (db_) ++db_->batchDepth_;
}

SaveBatch::~SaveBatch() {
    if (db_ && --db_->batchDepth_ == 0) db_->Commit();
}

}  // namespace sf

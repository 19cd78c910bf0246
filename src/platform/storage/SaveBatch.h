#pragma once

namespace sf {

class SaveDatabase;
class SaveStores;

// Makes the changes of one game step a single commit: every store write (plain, protected or array)
// made while a batch is alive is kept in memory and committed as one transaction when the outermost
// batch ends, however the scope is left. A batch opened inside another joins it; reads in the scope
// see its writes. A kill before the end keeps none of the step, never a part of it.
//
//     SaveBatch batch(controller.stores);
class SaveBatch {
public:
    explicit SaveBatch(SaveDatabase& database);
    // A controller without stores (a bare test object) opens no batch.
    explicit SaveBatch(SaveStores* stores);
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

private:
    SaveDatabase* db_;
};

}  // namespace sf

#include "common/PooledTexts.h"

#include <new>

namespace mq {

PooledTexts::~PooledTexts() { Release(); }

void PooledTexts::Release()
{
    // Gives back the pool's own reference and those it did not hand out, in
    // one step: texts may be dropping theirs at the same time.
    if (block_ != nullptr) {
        const int giveBack = prepaid_ + 1;
        if (block_->ref_.fetchAndSubOrdered(giveBack) == giveBack)
            Block::deallocate(block_);
    }
    block_ = nullptr;
    prepaid_ = 0;
    next_ = end_ = nullptr;
}

void PooledTexts::MakeRoom(qsizetype units)
{
    const qsizetype capacity = units + 1 > kBlockUnits ? units + 1 : kBlockUnits;
    auto [header, data] = Block::allocate(capacity);
    if (header == nullptr)
        throw std::bad_alloc();
    Release();
    block_ = header;
    // Every text takes at least two units, its zero included.
    prepaid_ = static_cast<int>(capacity / 2);
    block_->ref_.storeRelaxed(1 + prepaid_);
    next_ = data;
    end_ = data + capacity;
}

} // namespace mq

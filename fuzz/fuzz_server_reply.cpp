// The server's bytes are untrusted: whatever frames and values arrive, every
// request's reply parser ends with its values or with the connection error,
// never reading or writing out of bounds or allocating what the bytes claim.
#include "common/Paths.h"
#include "online/Communicate.h"
#include "online/SharedSets.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UReklama.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Replies that change the program's state save it (reklama.ini and
// synchronization.dat): into a folder of this run's own, never the folder the
// fuzzer was started in.
void UseOwnWorkFolder()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    mq::SetWorkDir(dir.path());
}

// The server's side of the connection, from memory; what the client sends is dropped.
class MemoryChannel : public TExchangeChannel {
public:
    MemoryChannel(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    void Write(const std::uint8_t*, int) override {}
    void Read(std::uint8_t* bytes, int count) override
    {
        if (static_cast<std::size_t>(count) > size_ - at_)
            throw ECommunication(QStringLiteral("connection closed"));
        std::memcpy(bytes, data_ + at_, static_cast<std::size_t>(count));
        at_ += static_cast<std::size_t>(count);
    }
    void Close() override {}

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void Run(TCommunication& client, std::uint8_t request)
{
    TZPRAVALOGIN notice;
    std::uint8_t status = 0;
    if (request % 6 == 5) {
        QString link;
        client.RequestVoiceLink(1, link);
        return;
    }
    client.Handshake(QStringLiteral("a@b.cz"), QStringLiteral("pw"), request % 6, notice, status,
                     request & 0x80 ? 1 : 0);
    switch (request % 6) {
    case 0: {
        std::uint8_t success = 0, still = 0;
        QString a, b, c;
        client.ReadResult(success, still, a, b, c);
        break;
    }
    case 1: {
        tdatabaze d;
        TTREE folders(2);
        folders[1].Parent = 0;
        TVoc cards(1);
        std::uint8_t stored = 0, still = 0;
        QString a, b;
        client.UploadDatabase(d, 2, cards, folders, stored);
        client.ReadTransferStatus(status, still, a, b);
        break;
    }
    case 2: {
        tdatabaze d;
        std::uint8_t depth = 0, notFound = 0;
        client.GetDatabaseInfo(1000, d, depth, notFound);
        if (notFound)
            break;
        TTREE folders;
        TVoc cards;
        client.DownloadDatabase(d, depth, folders, cards);
        TFolderTree tree;
        TDMan store;
        const int target = tree.NewRootBranch(QStringLiteral("t"));
        MergeDownloadedSet(tree, store, target, folders, cards);
        std::uint8_t still = 0;
        QString a, b, reply;
        client.ReadTransferStatus(status, still, a, b);
        if (status == 2)
            client.SendUserChoice(1, reply);
        break;
    }
    case 3: {
        QString reply;
        client.Follow(1000, reply);
        break;
    }
    default: {
        QString message;
        std::uint8_t result = 0;
        client.RegisterUser(QStringLiteral("n"), QStringLiteral("a@b.cz"), message, result, {{1, 3}},
                            QStringLiteral("12345"));
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    UseOwnWorkFolder();
    TReklama state;
    TCommunication client;
    client.State = &state;
    client.OpenChannel = [&] { return std::make_unique<MemoryChannel>(data + 1, size - 1); };
    try {
        Run(client, data[0]);
    } catch (const ECommunication&) {
    }
    return 0;
}

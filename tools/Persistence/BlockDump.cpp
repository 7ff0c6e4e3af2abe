// sy-blockdump FILE: prints one line per block of a plan file (with or
// without the "ZL" container), in stream order:
//   type=class|data|ref offset=N id=N tag=0xHHHHHHHH level=N ver=M.m size=P
//   [sig=S] [kind=0xHHHHHHHH ids=a,b,...]
//   type=foreign offset=N code=T skip=S
// Exit 0 when the stream reads to its end; otherwise one "error: ..." line
// and exit 1.

#include "Persistence/spBlocks.h"
#include "Persistence/spCompress.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

using namespace sy;

namespace
{
// Dump passes only 0, 1 or 2, having dealt with other codes as foreign, so the default case stands
// for 2.
const char* TypeName(int32_t type)
{
    switch (type)
    {
    case 0:
        return "class";
    case 1:
        return "data";
    default:
        return "ref";
    }
}

void Dump(TspBlockStream& bs)
{
    bs.Reset();
    while (!bs.Eof())
    {
        // Taken before the header is read, so that the printed offset is where the block starts.
        const int64_t offset = bs.GetPosition();
        bs.ReadHeader();
        const int32_t type = bs.PendingType();
        // Codes outside 0 to 2 are stepped over whole, so that a foreign block does not end the
        // dump.
        if (type < 0 || type > 2)
        {
            // Fetched while this header is still the pending one, before SkipBlock moves on.
            const int32_t skip = bs.PendingSize();
            bs.SkipBlock();
            std::printf("type=foreign offset=%lld code=%d skip=%d\n", static_cast<long long>(offset), type,
                        skip);
            continue;
        }
        std::unique_ptr<TspBlock> b = bs.ReadBlock();
        std::string line = "type=" + std::string(TypeName(type)) + " offset=" + std::to_string(offset) +
                           " id=" + std::to_string(b->ObjectId);
        // "0x", eight digits and the terminator take 11 of the 16 bytes; a tag of 0x1A prints as
        // 0x0000001a.
        char tag[16];
        std::snprintf(tag, sizeof tag, "0x%08x", b->Tag);
        line += std::string(" tag=") + tag + " level=" + std::to_string(b->ClassLevel) +
                " ver=" + std::to_string(b->Major) + "." + std::to_string(b->Minor) +
                " size=" + std::to_string(b->HeaderPayloadSize());
        // The block's dynamic type decides on the extra keys; a block that is neither class nor
        // reference ends at size.
        if (auto* c = dynamic_cast<TspClassBlock*>(b.get()))
            line += " sig=" + c->Signature;
        if (auto* r = dynamic_cast<TspRefBlock*>(b.get()))
        {
            char kind[16];
            std::snprintf(kind, sizeof kind, "0x%08x", r->Kind);
            line += std::string(" kind=") + kind + " ids=";
            // The comma goes before each id but the first: 3 and 7 give "3,7", an empty list
            // leaves "ids=" bare.
            bool first = true;
            for (TspId id : r->Ids.Ids())
            {
                if (!first)
                    line += ',';
                line += std::to_string(id);
                first = false;
            }
        }
        // Printed only once the block has been read, so a block that throws leaves no partial
        // line.
        std::printf("%s\n", line.c_str());
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::printf("error: usage: sy-blockdump FILE\n");
        return 1;
    }
    try
    {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in)
            throw Exception(std::string("cannot open ") + argv[1]);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<uint8_t> bytes = TCompress_ZLIB::Decode(raw.data(), raw.size());
        TspBlockStream bs(std::make_unique<TspMemoryStream>(std::move(bytes)));
        Dump(bs);
        return 0;
    }
    catch (const EspOutOfBlock&)
    {
        // Handlers are tried in order: a stream that ends early gets this fixed text, not the
        // what() of the next one.
        std::fflush(stdout);
        std::printf("error: EspOutOfBlock: block runs past its bounds or the end of the stream\n");
    }
    catch (const std::exception& e)
    {
        std::fflush(stdout);
        std::printf("error: %s\n", e.what());
    }
    // Both handlers fall through to here; a complete dump has already returned 0.
    return 1;
}

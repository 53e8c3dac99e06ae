/*
 * Reads each input twice, as a diagram file read into a frame and written back, and as UTF-8
 * clipboard text read into elements and written back. A zet::Error from either step is accepted
 * and ends that step only. The diagram classes are registered once per process, before the first
 * input.
 */
#include "zet/diagram/DiagramClassRegistry.h"
#include "zet/diagram/DiagramFile.h"

#include <cstddef>
#include <cstdint>

// Reads hostile diagram files and clipboard texts into elements; whatever
// reads must write again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        zet::diagram::RegisterDiagramClasses();
        return true;
    }();
    (void)registered;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto frame = zet::diagram::ReadDiagram(bytes);
        (void)zet::diagram::WriteDiagram(*frame);
    } catch (const zet::Error&) {
    }
    try {
        const auto elements = zet::diagram::ElementsFromText(QString::fromUtf8(bytes));
        // The writer takes plain pointers; the owning list keeps the elements alive meanwhile.
        std::vector<const zet::diagram::DiagramObject*> list;
        for (const auto& e : elements)
            list.push_back(e.get());
        (void)zet::diagram::ElementsToText(list);
    } catch (const zet::Error&) {
    }
    return 0;
}

/*
 * Keeps one process-wide print output in a function-local static; printDocument answers false when
 * none has been set.
 */
#include "platform/report/ReportOutput.h"

namespace report {

namespace {
PrintOutput &outputSlot()
{
    static PrintOutput output;
    return output;
}
} // namespace

void setPrintOutput(PrintOutput output)
{
    outputSlot() = std::move(output);
}

PrintOutput printOutput()
{
    return outputSlot();
}

bool printDocument(QWidget *owner, const Document &document)
{
    // Calls a copy, so a setPrintOutput made during printing does not destroy the function that is
    // running.
    const PrintOutput output = outputSlot();
    return output && output(owner, document);
}

} // namespace report

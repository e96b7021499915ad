// Everything the layer asks of CUPS, through libcups.
#pragma once
#include <string>

#include "printing.h"

namespace win32 {

// The geometry a queue reports through IPP (its PPD's defaults for a PPD
// queue); false when the queue does not exist, with `why` set to what the
// server answered (or why it could not be asked), naming the server.
bool QueryCupsGeometry(const char *queue, PageGeometry *page, std::string *why);

// Whether the queue takes a job now: it exists, is not stopped and accepts
// jobs. When not, `why` says which.
bool CupsQueueReady(const std::string &queue, std::string *why);

// Submits a PDF file as a job under `title`: the job's id, or 0 with
// `error` set.
int CupsSubmitFile(const std::string &queue, const std::string &path, const std::string &title,
                   std::string *error);

// "queue,CUPS,device-uri", the default printer entry for a CUPS queue.
std::string CupsPrinterEntry(const std::string &queue, const std::string &deviceUri);

// The entry for the CUPS default destination; empty when there is none,
// with `why` set to what the server answered, naming the server.
std::string CupsDefaultPrinterEntry(std::string *why = nullptr);

}  // namespace win32

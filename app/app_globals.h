// Fixed areas that live for the whole process: the package build reads each
// slot file into g_fileBuffer, and the finished package waits in g_sendBuffer
// with its byte count in g_sendLength until it is written.
#pragma once

#include "fixed_areas.h"

extern unsigned char g_sendBuffer[slots::kSendAreaSize];
extern int g_sendLength;
extern unsigned char g_fileBuffer[slots::kFileAreaSize];

// Fixed areas that live for the whole process: the package build reads each
// slot file into g_fileBuffer, and the finished package waits in g_sendBuffer
// with its byte count in g_sendLength until it is written.
#pragma once

constexpr int kSendBufferSize = 786408;  // 0xBFFE8
constexpr int kFileBufferSize = 786432;  // 0xC0000

extern unsigned char g_sendBuffer[kSendBufferSize];
extern int g_sendLength;
extern unsigned char g_fileBuffer[kFileBufferSize];

// Making and describing packed DIBs: a header with its masks or colour table for a
// pixel type and size, the header and image sizes, and one block of global memory
// holding a whole DIB.
#pragma once

#include "dib/pixel_types.h"
#include "platform/export.h"
#include "platform/windows.h"

// The most colour-table entries a DIB made here carries.
#define QVDIB_MAX_COLORS 256

// Flag of QvDibAlloc: zero-filled memory.
#define QVDIB_ALLOC_ZEROINIT 0x1u

// Fills a header for type at width x height, and right after it the three masks
// (BI_BITFIELDS types) or the caller's colours. The buffer must hold the header and
// the masks or the colour table. A negative colour count counts as 0; a type of 8
// or fewer bits per pixel with a count of 0 carries a full table of 2^bits entries
// (the colours pointer is then not read). imageBytes, when given, is set to 0
// first and to the image size on success.
//   E_INVALIDARG  a null header, a code that names no layout, a negative width or
//                 height, more than 256 colours, or an image its layout cannot
//                 address: a YUV image (UYVY, YUYV, I420, v210) of 2^31 bytes or
//                 more; for the other types a row of more than 2^32 - 32 bits or
//                 an image of 2^32 bytes or more
QV_API HRESULT QvVideo_InitBitmapInfo(BITMAPINFOHEADER* header, QVPIXELTYPE type, INT width, INT height,
                                      const RGBQUAD* colours, INT colourCount, DWORD* imageBytes);

// QvVideo_InitBitmapInfo, and the size of the header with its masks or colour
// table in headerBytes (required).
QV_API HRESULT QvDibInfo(DWORD* headerBytes, DWORD* imageBytes, BITMAPINFOHEADER* header, QVPIXELTYPE type, INT width,
                         INT height, const RGBQUAD* colours, INT colourCount);

// Allocates one block of global memory (movable, locked once) holding the header,
// the masks or colour table and the pixel bits, and stores its locked pointer in
// *dib (null on failure). flags: QVDIB_ALLOC_ZEROINIT for zero-filled memory; other
// bits are ignored, as is tag. E_INVALIDARG as QvVideo_InitBitmapInfo (or a null
// dib), E_OUTOFMEMORY when the block cannot be had.
QV_API HRESULT QvDibAlloc(void** dib, QVPIXELTYPE type, INT width, INT height, const RGBQUAD* colours, INT colourCount,
                          DWORD flags, UINT_PTR tag);

// Frees a DIB made by QvDibAlloc; null does nothing. Always S_OK.
QV_API HRESULT QvDibFree(void* dib, DWORD flags);

// TRUE when the compression is none of BI_RGB, BI_BITFIELDS, QVDB and QVGS (the YUV
// FOURCCs count as compressed), or when the header describes no pixel type.
QV_API BOOL QvVideo_IsCompressed(const BITMAPINFOHEADER* header);

// No effect; S_OK.
QV_API HRESULT QvVideoDSP_ForceExternRef();
// No effect; nothing may rely on its result.
QV_API HRESULT QvDib_Initialize();

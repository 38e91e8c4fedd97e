/*
 * Defines the web page, product name and support recipient used for browsing and mail.
 */
#include "kernel/internet_settings.h"

namespace qvinternet {
const WCHAR kProductInfoPage[] = u"https://www.quonmark.com/productinfo.asp";
const WCHAR kProductName[] = u"Vantrel";
const WCHAR kSupportName[] = u"Quonmark Technical Support";
const WCHAR kSupportAddress[] = u"support@quonmark.com";
}  // namespace qvinternet

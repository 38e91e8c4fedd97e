// The maker's addresses that the Internet functions use.
#pragma once

#include "platform/types.h"

namespace qvinternet {
// The product-information page; the page ids add their query to it.
extern const WCHAR kProductInfoPage[];
// The product that the product page (QV_WEBPAGE_PRODUCT) shows.
extern const WCHAR kProductName[];
// Technical support, as the recipient's name and address.
extern const WCHAR kSupportName[];
extern const WCHAR kSupportAddress[];
}  // namespace qvinternet

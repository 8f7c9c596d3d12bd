// The product's identity texts, shown by the main window's title and the About and licence
// windows.
#pragma once

#include <QString>

namespace quarn {

// The product's identity texts, set once by the main window's create handler.
struct TProductInfo {
  QString ProductName;
  QString ProductVersion;
  QString CompanyName;
  QString ReleaseYear;
  QString SiteUrl;
  QString ProductPageUrl;
  QString ContactEmail;
};

}  // namespace quarn

#pragma once
// Addresses the program shows or opens. They stay on reserved .example domains
// until real ones exist, and live here so there is one place to change them.

namespace Brindlecue::SupportAddresses {

inline constexpr char SupportEmail[] = "support@brindlecue.example";
inline constexpr char HomePage[] = "https://www.brindlecue.example/";
inline constexpr char ContactEmail[] = "questions@brindlecue.example";
// The page with the contact form that the "Help" message names.
inline constexpr char ContactFormPage[] = "https://www.brindlecue.example/contact";

} // namespace Brindlecue::SupportAddresses

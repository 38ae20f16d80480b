// What a Windows executable links, read from its bytes: the DLLs its import
// table names, the functions it imports by name from user32.dll (the window
// functions a graphical program calls), and the assemblies a .NET program's
// metadata references. A program marked as a console program may still be a
// graphical one, and what it links says so.
//
// Like pe_image.h, nothing here touches a file, and every offset, size and
// count inside the image is hostile: all reads are range-checked, no
// arithmetic on file values can wrap, and the work is bounded by the limits
// below whatever the image claims.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace pinwright {

struct ExecutableLinks {
  // The DLLs the import table names, lowercased (ASCII letters only), in
  // the table's order.
  std::vector<std::string> dlls;
  // The functions imported by name from user32.dll, in the table's order;
  // imports by ordinal carry no name and are left out.
  std::vector<std::string> user32_functions;
  // The Name column of a .NET program's AssemblyRef table, as written
  // ("System.Windows.Forms", "gtk-sharp"), in the table's order.
  std::vector<std::string> assembly_references;

  friend bool operator==(const ExecutableLinks&, const ExecutableLinks&) = default;
};

// The most import descriptors read; the DLLs past them are not read.
inline constexpr std::size_t kMaxLinkedDlls = 256;
// The most entries of user32.dll's import lookup tables read in all,
// ordinals included; the functions past them are not read.
inline constexpr std::size_t kMaxImportedFunctions = 4096;
// The most AssemblyRef rows read; the references past them are not read.
inline constexpr std::size_t kMaxAssemblyReferences = 1024;
// The longest name believed, in bytes: a name without its terminating NUL
// within this length is no name.
inline constexpr std::size_t kMaxLinkNameLength = 512;

// What `image` links. Each part is read from the headers and the section
// table alone, whatever else of the image is unsound, and stops without
// failing at its limit:
// - the import table is walked as the loader walks it, up to the first
//   descriptor without a name or without an import address table; a
//   descriptor, a name or a lookup entry that does not lie inside the file
//   is passed over;
// - the assembly references come from the CLR header, the metadata root,
//   its tables stream ("#~", or "#-") and its "#Strings" heap. Metadata
//   whose root, streams, table header or tables up to AssemblyRef do not lie
//   inside the file, or that counts more rows in a table than a token can
//   address, gives no references at all; a row whose name is not a string
//   of the heap is passed over.
// An image that is no PE image links nothing.
ExecutableLinks read_executable_links(std::span<const std::byte> image);

}  // namespace pinwright

#pragma once

/* The ZEB scene file layout. Every number is little-endian; every object reference is an index.

     file      := header classes objects externals data directory
     header    := "ZEB" 0x1A, u32 version (1), u32 flags (0)
     string    := u32 length, bytes (no terminator); length 0xFFFFFFFF is the null string
     classes   := u32 count, class*            class := string name, u32 fieldCount, field*
     field     := string name, type            (the persistent fields of the class, in order)
     type      := u8 kind, then by kind: value: u8 scalarType, u32 scalarCount
                                          memory reference: the element's type
     objects   := u32 count, u32 classIndex*   (objects are created in this order)
     externals := u32 count, (string info, string name)*   objects of other files, by name
     data      := per object: u32 byteLength, then each stored field's value
     value     := value: scalarCount scalars; enum: i32; string: string;
                  object reference: u32 ref; memory reference: u32 count, element values
     ref       := 0 for null, 1..objects for an object, objects+1.. for an external
     directory := u32 infoCount, ref*, u32 entryCount, (string name, ref)*

   The file names the classes and fields it uses, so a reader matches stored fields to the
   current classes by name and type: fields the class gained keep their defaults, fields it lost
   are skipped. A file never holds a cycle of counted references, and every object in it is
   reachable from the directory through counted references. */

#include <cstdint>

namespace Qel::Core::zeZEB {

inline constexpr unsigned char kMagic[4] = {'Z', 'E', 'B', 0x1A};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::uint32_t kNullString = 0xFFFFFFFFu;
/// The most objects on a chain of counted references that a file may hold. What follows such
/// chains by recursion (the traversals of a scene graph, where a group holds its children through
/// its child list: two references a level) must survive this depth on a thread's stack.
inline constexpr std::uint32_t kMaxReferenceDepth = 4160;

} // namespace Qel::Core::zeZEB

#pragma once

// Form files. An element is a component, named after its class; an attribute is a published property:
//
//     <TMainWnd Name="MainWnd" Caption="Animation">
//       <TPanel Name="Bar" Align="alTop">
//         <TLabel Name="Title" Caption="Speed" Font.Style="fsBold"/>
//         <TButton Name="Stop" Caption="Stop" OnClick="StopClick"/>
//       </TPanel>
//       <TZylView Name="View" Camera="cam"/>
//       <TZylPerspectiveCamera Name="cam" Transformation.Translation.Z="3"/>
//     </TMainWnd>
//
// The root owns every component, and an element inside another has that one as its ParentComponent. Directly inside
// the root also stand the components that cannot have it as their parent, such as timers and cameras.
//
// A byte of a string that XML cannot hold (a control code, or one that is not UTF-8) is written as the private-use
// character U+F700 plus that byte.

#include <string>
#include <string_view>

#include "host/Classes.h"

namespace korvu {

/// A form file cannot be read. The message reads "<file>:<line>: <component>.<property>: <reason>".
struct EReadError : Exception {
    using Exception::Exception;
};

/// Gives `root` the properties and the components of a form file. `rootClass` publishes the root's properties and
/// the handlers; it is passed because a form is read before its own class is constructed.
/// Attributes apply in file order. Then references and handlers are resolved, in file order too, and then every
/// component's Loaded runs, the root's last. A root whose owner already has a component of the file's name stays
/// as it was named. Raises EReadError, and then frees the components that it had made.
void ReadForm(TComponent& root, const TClass& rootClass, std::string_view xml, std::string_view fileName);

/// The form file of `root` and the components that it owns. Links to components that have no name or that belong
/// elsewhere, and handlers that are no published methods, cannot be stored and are left out.
std::string WriteForm(TComponent& root);

}  // namespace korvu

// The version of the interpreter, which its plug-in shares: 241 reads 2.4.1.
#pragma once

constexpr unsigned int frov_version = 241;

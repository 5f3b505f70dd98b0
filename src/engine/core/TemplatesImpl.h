#pragma once
// Member templates of ComponentRegistry::Registration (written with Templates.cpp).

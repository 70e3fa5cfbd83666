#pragma once

#include <stdexcept>

// A file a reader refuses (it cannot be read, or it would take more memory
// than the reader holds); its text is the sentence to show.
class ArtifactReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

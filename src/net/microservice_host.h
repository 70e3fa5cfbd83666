#pragma once

// The four service hosts. `api` is the default: relative paths resolve
// against it.
enum class MicroserviceHost { api, auth, ai, sm };

#pragma once

#include "logging/multipart_upload.h"

class DioClient;

// The file log's upload sent through `client`: a multipart POST of the
// upload's parts to its path on the general API host, with the client's
// headers and logging. Gives the status of any answer (the file log turns a
// non-200 into its own error); throws HttpError when no answer arrived.
// DioClient::init installs it for the client being initialised.
MultipartPoster logUploadPoster(DioClient& client);

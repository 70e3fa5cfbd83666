#include "features/magazine_editor/magazine_editor_services.h"

#include "net/dio_client.h"

DioClient& MagazineEditorServices::http() const
{
    return client ? *client : DioClient::instance();
}

// Sending a request buffer to the shell.
#include "platform/netware/nw_buffers.h"

#include "platform/netware/shell.h"

int send_request(uint8_t function, RequestBuffer& request, uint8_t* reply) {
    if (!request.ok()) return NW_INVALID_PATH;
    return shell_request(function, request.finish(), reply);
}

#include "catalog/processing_status.h"

#include "catalog/catalog.h"

bool processing_status_finished(std::uint16_t status)
{
    switch (status) {
    case status_done:
    case 0xBAD1:
    case 0xBAD6:
    case 0xBAD7: return true;
    default: return false;
    }
}

std::uint16_t processing_status() { return config_record().status; }

bool mark_processing(std::uint16_t status) { return save_configuration(status); }

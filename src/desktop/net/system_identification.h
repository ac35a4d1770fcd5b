#pragma once

#include "core/net/identification.h"

namespace vrk {

// This computer's identification: the first network interface's hardware address, the
// host name, and the system code of a system that is not Windows.
class SystemIdentification final : public IdentificationSource {
public:
    std::string GetAdapterAddress() override;
    std::string GetComputerNameText() override;
    std::int16_t GetSystemCode() override;
};

} // namespace vrk

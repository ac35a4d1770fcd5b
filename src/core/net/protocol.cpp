/*
 * Builds the season data request path and the plain agent text from the protocol constants.
 */
#include "core/net/protocol.h"

namespace vrk {

std::string SeasonDataRequestPath(eLiga liga, std::int32_t dataVersion) {
    // Leagues travel one-based: index 0 gives "l=1".
    return std::string(SeasonDataPath) + "?l=" + std::to_string(liga + 1) +
           "&ui=" + std::to_string(dataVersion);
}

std::string PlainAgentText(std::int32_t timeStamp, std::int16_t systemCode,
                           std::string_view adapterAddress, std::string_view computerName) {
    std::string agent(AgentPrefix);
    // Time stamp, system code and address are joined with no separator: stamp 12345 and code 7
    // give "123457".
    agent += std::to_string(timeStamp);
    agent += std::to_string(systemCode);
    agent += adapterAddress;
    agent += '\xB0'; // the degree sign
    agent += computerName;
    return agent;
}

} // namespace vrk

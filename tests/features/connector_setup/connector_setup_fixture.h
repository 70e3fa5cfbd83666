#pragma once

#include "features/connector_setup/connector_setup_services.h"
#include "net/net_fixture.h"

#include <QList>

#include <any>

// The feature's seam over a fake host, recording what the pages close with.
struct ConnectorSetupFixture {
    NetFixture net;
    QList<std::any> popped;

    bool start()
    {
        if (!net.start())
            return false;
        net.storeTokens(QStringLiteral("at-1"), QStringLiteral("rt-1"));
        return true;
    }

    ConnectorSetupServices services()
    {
        ConnectorSetupServices s;
        s.client = net.client.get();
        s.pop = [this](std::any result) { popped << result; };
        return s;
    }

    // The results the page closed with that are the boolean true.
    int closedWithTrue() const
    {
        int n = 0;
        for (const std::any& result : popped) {
            const bool* flag = std::any_cast<bool>(&result);
            n += flag && *flag ? 1 : 0;
        }
        return n;
    }
};

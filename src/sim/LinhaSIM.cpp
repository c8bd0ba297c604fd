#include "sim/LinhaSIM.h"

namespace sim {

QStringList dividirLinhaSIM(const QString& linha)
{
    QStringList campos;
    const qsizetype n = linha.indexOf(QChar(0)) >= 0 ? linha.indexOf(QChar(0)) : linha.size();
    const auto branco = [&](qsizetype i) { return i < n && linha.at(i).unicode() >= 1 && linha.at(i).unicode() <= 32; };
    qsizetype i = 0;
    while (branco(i))
        ++i;
    while (i < n) {
        QString campo;
        if (linha.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (linha.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && linha.at(i + 1) == QLatin1Char('"')) {
                        campo += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                campo += linha.at(i++);
            }
        } else {
            const qsizetype inicio = i;
            while (i < n && linha.at(i).unicode() > 32 && linha.at(i) != QLatin1Char(','))
                ++i;
            campo = linha.mid(inicio, i - inicio);
        }
        campos << campo;
        while (branco(i))
            ++i;
        if (i < n && linha.at(i) == QLatin1Char(',')) {
            if (i + 1 == n)
                campos << QString();
            do
                ++i;
            while (branco(i));
        }
    }
    return campos;
}

} // namespace sim

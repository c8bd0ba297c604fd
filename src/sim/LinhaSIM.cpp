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

void LinhasArquivo::append(QStringView linha)
{
    if (m_total % kGrupo == 0)
        m_inicios.append(m_texto.size());
    m_texto.append(linha);
    m_texto.append(u'\n');
    ++m_total;
}

QString LinhasArquivo::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_total);
    qsizetype pos = m_inicios.at(i / kGrupo);
    for (qsizetype k = i % kGrupo; k > 0; --k)
        pos = m_texto.indexOf(u'\n', pos) + 1;
    return m_texto.mid(pos, m_texto.indexOf(u'\n', pos) - pos);
}

QString LinhasArquivo::const_iterator::operator*() const
{
    return m_texto->mid(m_pos, m_texto->indexOf(u'\n', m_pos) - m_pos);
}

LinhasArquivo::const_iterator& LinhasArquivo::const_iterator::operator++()
{
    m_pos = m_texto->indexOf(u'\n', m_pos) + 1;
    return *this;
}

} // namespace sim

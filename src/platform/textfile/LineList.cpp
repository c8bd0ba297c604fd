#include "platform/textfile/LineList.h"

namespace textfile {

void LineList::append(QStringView linha)
{
    if (m_total % kGrupo == 0)
        m_inicios.append(m_texto.size());
    m_texto.append(linha);
    m_texto.append(u'\n');
    ++m_total;
}

QString LineList::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_total);
    qsizetype pos = m_inicios.at(i / kGrupo);
    for (qsizetype k = i % kGrupo; k > 0; --k)
        pos = m_texto.indexOf(u'\n', pos) + 1;
    return m_texto.mid(pos, m_texto.indexOf(u'\n', pos) - pos);
}

QString LineList::const_iterator::operator*() const
{
    return m_texto->mid(m_pos, m_texto->indexOf(u'\n', m_pos) - m_pos);
}

LineList::const_iterator& LineList::const_iterator::operator++()
{
    m_pos = m_texto->indexOf(u'\n', m_pos) + 1;
    return *this;
}

} // namespace textfile

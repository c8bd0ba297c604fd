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

void LineList::reserve(qsizetype characters)
{
    m_texto.reserve(characters);
    m_inicios.reserve(characters / kGrupo + 1);
}

void LineList::squeeze()
{
    // Giving room back copies what is kept: worth it only for room well beyond what is used,
    // never for the little a reserve made for the whole file leaves.
    if (m_texto.capacity() - m_texto.size() > m_texto.size() / 8)
        m_texto.squeeze();
    if (m_inicios.capacity() - m_inicios.size() > m_inicios.size() / 8)
        m_inicios.squeeze();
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

#include "bank/RemessaCnab240.h"

namespace bank::cnab240 {

textfile::WriterOptions Formato::opcoes() const
{
    textfile::WriterOptions w;
    w.lineLength = kTamanho;
    return w;
}

void Formato::iniciar(textfile::Writer& w)
{
    m_detalhes = 0;
    m_pagamentos = 0;
    m_centavos = 0;
    if (m_conferirLote)
        // The lot's records so far: its header and details.
        m_lote = w.addTally({[](const QString& l) { return l.at(7) == u'1' || l.at(7) == u'3'; }, 0, 0});
    // The amounts of the segments A.
    m_soma = w.addTally(
        {[](const QString& l) { return l.at(7) == u'3' && l.at(13) == u'A'; }, m_inicioValor, m_larguraValor});
    w.write(m_headerArquivo());
    w.write(m_headerLote());
}

void Formato::pagamento(textfile::Writer& w, const LinhaRemessa& l, const Municipio& m)
{
    m_detalhes += detalhes(w, l, m, m_detalhes + 1);
    ++m_pagamentos;
    m_centavos += l.valorLiquido.raw() / 100;
}

void Formato::terminar(textfile::Writer& w)
{
    w.expect(QStringLiteral("a soma dos valores"), m_centavos, w.tally(m_soma).sum);
    const qint64 lote = m_detalhes + 2;
    if (m_conferirLote)
        w.expect(QStringLiteral("a quantidade de registros do lote"), lote, w.tally(m_lote).lines + 1);
    w.write(m_trailerLote(lote, sys::Currency::fromCents(m_centavos)));
    const qint64 arquivo = m_detalhes + 4;
    w.expect(QStringLiteral("a quantidade de registros do arquivo"), arquivo, w.lines() + 1);
    w.write(m_trailerArquivo(arquivo));
}

} // namespace bank::cnab240

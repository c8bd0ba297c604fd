// The portal run's second stage, the marks: each bond, as the run reads it, asks for its
// marks by its registration; the month's marks (from the reading), the court rows and those
// questions meet in one order by key, and each bond's answer (whether it is the filter's,
// its income-tax deductions, its court rows) goes, in person order, back to the run's walk
// of the bonds, with the structures of the filter's registrations.
#include "integration/ExportaPortalEtapas.h"

#include <cstring>

namespace integration {
namespace portalrun_impl {

void perguntar(LinhasDoMes& r, QByteArray& bytes, const QString& matricula, const marca::Pessoa& pessoa)
{
    const QStringView semFinais = data::semBrancosFinais(matricula);
    const bool mesmaChave = semFinais.size() == matricula.size();
    const auto pergunta = [&](QStringView chave, char bits) {
        marca::iniciar(bytes, chave, marca::kPergunta);
        marca::acrescentarBytes(bytes, bits);
        marca::acrescentarBytes(bytes, pessoa);
        gravarTexto(bytes, matricula);
        r.marcas.acrescentar(bytes);
    };
    pergunta(matricula, mesmaChave ? char(marca::kComLinhas | marca::kDoFiltro) : char(marca::kComLinhas));
    if (!mesmaChave)
        pergunta(semFinais, marca::kDoFiltro);
}

void Execucao::respostasDasMarcas(LinhasDoMes& r, sys::OrdenacaoExterna<marca::PorPessoa>& respostas)
{
    QByteArray bytes;
    // The court rows, by registration without trailing blanks (the rows as stored, in the order
    // read).
    for (db::Query q = std::move(*m_tribunal); q.next();) {
        if (q.value(0).isNull())
            continue;
        marca::iniciar(bytes, semBrancos(q.value(0).toString()), marca::kTribunal);
        marca::Tribunal::gravar(bytes, q.value(1), q.value(2), q.value(3), q.value(4));
        r.marcas.acrescentar(bytes);
    }
    // The key's marks, added up as its records come, and its court rows (before what asks for
    // them).
    QByteArray chave;
    char bits = 0;
    sys::Currency deducao;
    std::vector<QByteArray> tribunal;
    QVarLengthArray<char16_t, 32> texto;
    r.marcas.percorrer([&](QByteArrayView registro) {
        qint32 n = 0;
        std::memcpy(&n, registro.data(), sizeof n);
        const qsizetype fimDaChave = qsizetype(sizeof n) + qsizetype(n) * qsizetype(sizeof(char16_t));
        const QByteArrayView daChave = registro.first(fimDaChave);
        if (daChave != QByteArrayView(chave)) {
            chave = daChave.toByteArray();
            bits = 0;
            deducao = sys::Currency();
            tribunal.clear();
        }
        qsizetype pos = fimDaChave;
        switch (marca::lerBytes<char>(registro, pos)) {
        case marca::kMarcas: {
            const char b = marca::lerBytes<char>(registro, pos);
            bits = char(bits | b);
            deducao += marca::lerBytes<sys::Currency>(registro, pos);
            break;
        }
        case marca::kTribunal:
            tribunal.push_back(registro.sliced(pos).toByteArray());
            break;
        case marca::kPergunta: {
            const char achados = char(bits & marca::lerBytes<char>(registro, pos));
            if (achados == 0)
                break;
            const marca::Pessoa pessoa = marca::lerBytes<marca::Pessoa>(registro, pos);
            const QStringView matricula = lerTexto(registro, pos, texto);
            marca::Resposta::gravar(bytes, pessoa, achados,
                                    (achados & marca::kComLinhas) ? deducao : sys::Currency(), matricula, tribunal);
            respostas.acrescentar(bytes);
            break;
        }
        case marca::kEstrutura:
            if (bits & marca::kDoFiltro) {
                std::array<std::int64_t, 3> estrutura {};
                for (std::int64_t& c : estrutura)
                    c = marca::lerBytes<std::int64_t>(registro, pos);
                r.estruturasDoFiltro.insert(estrutura);
            }
            break;
        }
    });
}

} // namespace portalrun_impl
} // namespace integration

#pragma once
// The records of the SEFIP file (FGTS and social-security declaration, records
// of 360 characters): header 00, company 10 and 12, worker 30, movement 32 and
// trailer 90. A run owns one SefipRegistros, fills its state through the
// setters and asks each builder for its record; a builder answers the line, or
// the critique (every message of the broken rules, joined by a bare carriage
// return) and then raises its flags. Builders write the values they adjust
// back into the state, which the later records of the same run read (above
// all FPAS "868", which sets the collection code to 0 for records 30 and 32).
// Nothing here reads the database or writes a file.

#include "platform/system/Currency.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace federal {

// The date that holds no date (30/12/1899); an invalid QDate counts as it.
QDate sefipDataZero();

class SefipRegistros
{
public:
    // ---- state of the file header (record 00)
    struct Cabecalho
    {
        QString tipoResp, inscResp, nomeResp, contato, endereco, bairro, cep, cidade, uf, tel, net;
        int compAno = 0;
        int compMes = 0;
        int codRec = 0;
        QString indRecFgts = QStringLiteral(" ");
        QString modalidade = QStringLiteral(" ");
        QDate dataRecFgts;
        int indicadorRecPs = 1;
        int indiceRecPs = 0;
        QDate dataRecPs;
        QString tipoInscFor, inscFor;
    };
    // ---- company (records 10 and 12)
    struct Empresa
    {
        QString tipoInscricao, inscricao, empresa, endereco, bairro, cep, cidade, uf, telefone;
        QString enderecoAlteracao, cnae, cnaeAlteracao, centralizacao, simples, fpas, terceiros, pagamentoGps;
        QString indNegPos;
        sys::Currency sat, filantropia, salarioFamilia, salarioMaternidade, contDescEmpregado, previdencia;
    };
    // ---- worker (records 30 and 32)
    struct Trabalhador
    {
        QString pis;
        int categoria = 0;
        QString nome, matricula, ctps, serie, cbo, classe, ocorrencia;
        QDate admissao, opcao, nascimento;
        sys::Currency sem13, sobre13, retido, base, base13, rem13;
    };
    struct Movimento
    {
        QString codigo;    // "I1", "L", ...
        QString data;      // "DDMMYYYY"
        QString indicativo; // "S", "N" or empty
    };

    // ---- setters
    void SetCompetencia(int ano, int mes);
    void SetResponsavel(const QString& tipo, const QString& inscricao, const QString& responsavel,
                        const QString& contato, const QString& endereco, const QString& bairro,
                        const QString& cep, const QString& cidade, const QString& uf,
                        const QString& telefone, const QString& internet);
    void SetFornecedor(const QString& tipo, const QString& inscricao);
    // Derives both collection indicators from the dates against the month
    // after the competence (January for December and for competence 13).
    void SetRecolhimento(const QString& modalidadeFgts, int cr, int indicadorFgts, int indicadorPs,
                         int indicePs, const QDate& dataFgts, const QDate& dataPs);
    void SetEmpresa_SEFIP(const QString& tipo, const QString& inscricao, const QString& empresa,
                          const QString& endereco, const QString& bairro, const QString& cep,
                          const QString& cidade, const QString& uf, const QString& telefone,
                          const QString& alterar);
    void Set10Codigo(const QString& cnae, const QString& cnaeAlteracao, const QString& centralizacao,
                     const QString& simples, const QString& fpas, const QString& terceiros,
                     const QString& pagamentoGps);
    void Set10Valor(sys::Currency aliquotaSat, sys::Currency filantropia, sys::Currency salarioFamilia,
                    sys::Currency salarioMaternidade, sys::Currency contEmpregado, sys::Currency previdencia);
    void SetFuncionario(const QString& pis, int categoria, const QString& nome, const QDate& admissao,
                        const QDate& opcao, const QDate& nascimento, const QString& matricula,
                        const QString& ctps, const QString& serie, const QString& cbo);
    void Set30Valor(const QString& classe, const QString& ocorrencia, sys::Currency sem13,
                    sys::Currency sobre13, sys::Currency retido, sys::Currency base,
                    sys::Currency base13, sys::Currency rem13);
    void Set32Valor(const QString& t10, const QString& d11, const QString& t12);

    // ---- builders: the line (360 characters, "*" last) or the critique
    QString Header_Arquivo();
    QString Header_Empresa();
    QString Registro12();
    // Empty (and no flag) when the category, competence or code has no record.
    QString Registro30();
    QString Registro32();
    static QString Trailler_arquivo();

    // ---- flags
    bool critica() const { return m_critica; }
    void setCritica(bool v) { m_critica = v; }
    bool bha() const { return m_bha; }
    bool bhe() const { return m_bhe; }
    bool br30() const { return m_br30; }
    bool br32() const { return m_br32; }

    // The state as the builders left it.
    const Cabecalho& cabecalho() const { return m_ha; }
    const Empresa& empresa() const { return m_he; }
    const Trabalhador& trabalhador() const { return m_ht; }
    const Movimento& movimento() const { return m_h32; }
    // The service-taker type as held (" " once a record 30 was built).
    const QString& tomadorTipo() const { return m_tomadorTipo; }

    // Whole cents, truncated toward zero, zero-filled to 15 characters.
    static QString centavos15(sys::Currency valor);

private:
    int competencia() const { return m_ha.compAno * 100 + m_ha.compMes; }

    Cabecalho m_ha;
    Empresa m_he;
    Trabalhador m_ht;
    Movimento m_h32;
    QString m_tomadorTipo;
    QString m_tomadorInscricao;

    bool m_critica = false;
    bool m_bha = false;
    bool m_bhe = false;
    bool m_br30 = false;
    bool m_br32 = false;
};

} // namespace federal

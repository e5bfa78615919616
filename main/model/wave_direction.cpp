/*
 * Turns the record's direction value into the travel direction D or the incident bearing, with one
 * switch per convention; every convention other than 0 and 1 takes the branch of 2.
 */
#include "main/model/wave_direction.h"

double TravelDirection(const CBrel_Inf& inf) {
  switch (inf.m_nDirectionMode) {
    case 0:
      return inf.m_dDirection;
    case 1:
      return 180.0 + inf.m_dMagneticNorth + inf.m_dDirection;
    default:
      return 180.0 + inf.m_dMagneticNorth - inf.m_dDirection;
  }
}

double IncidentBearing(const CBrel_Inf& inf) {
  switch (inf.m_nDirectionMode) {
    case 0:
      return inf.m_dMagneticNorth - inf.m_dDirection - 180.0;
    case 1:
      return -inf.m_dDirection;
    default:
      return inf.m_dDirection;
  }
}

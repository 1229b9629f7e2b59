"""The desktop's parts a scenario may ask for."""
